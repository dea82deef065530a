' A VB.NET client of the web service {{__WS_SERVICENAME__}} (project {{__PROJECT_NAME__}}).
' The proxy class {{__WS_SERVICENAME__}} is made from the service's WSDL by the WSDL tool (the VB
' client batch writes it beside this file as {{__WS_SERVICENAME__}}.vb).
' Usage: ConsoleApplication1 [url [operation]]; url defaults to {{__WS_URL__}}:{{__WS_PORT__}}.
' The program calls every operation named Get...List (or only the one named) and prints its rows.
Imports System
Imports System.Collections
Imports System.Reflection

Module Module1

    Function Main(ByVal args() As String) As Integer
        Dim service As New {{__WS_SERVICENAME__}}()
        If args.Length > 0 Then service.Url = args(0) Else service.Url = "{{__WS_URL__}}:{{__WS_PORT__}}"
        Dim operation As String = Nothing
        If args.Length > 1 Then operation = args(1)
        Dim called As Integer = 0
        For Each method As MethodInfo In service.GetType().GetMethods(BindingFlags.Public Or BindingFlags.Instance Or BindingFlags.DeclaredOnly)
            Dim parameters() As ParameterInfo = method.GetParameters()
            If Not (method.Name.StartsWith("Get") AndAlso method.Name.EndsWith("List") AndAlso parameters.Length <= 1) Then Continue For
            If operation IsNot Nothing AndAlso method.Name <> operation Then Continue For
            called += 1
            Console.WriteLine("# " & method.Name)
            ' the request is either nothing or an empty request object
            Dim request() As Object = Nothing
            If parameters.Length = 1 Then request = New Object() {Activator.CreateInstance(parameters(0).ParameterType)}
            Dim rows As Object = method.Invoke(service, request)
            ' an answer object carries the rows as its one property
            If rows IsNot Nothing AndAlso Not TypeOf rows Is IEnumerable Then
                Dim properties() As PropertyInfo = rows.GetType().GetProperties()
                If properties.Length = 1 Then rows = properties(0).GetValue(rows, Nothing) Else rows = Nothing
            End If
            If TypeOf rows Is IEnumerable Then
                For Each row As Object In CType(rows, IEnumerable)
                    Dim line As String = ""
                    For Each member As PropertyInfo In row.GetType().GetProperties()
                        If line.Length > 0 Then line &= vbTab
                        line &= Convert.ToString(member.GetValue(row, Nothing))
                    Next
                    Console.WriteLine(line)
                Next
            End If
        Next
        If called = 0 Then
            Console.Error.WriteLine("no such operation in the service")
            Return 1
        End If
        Return 0
    End Function

End Module
